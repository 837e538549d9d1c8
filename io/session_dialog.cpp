// The StartNetGame dialog, as a box of buttons: one per session found on the
// local network, then "Create new game", "Refresh" and "Cancel". A new game's
// name is typed in a prompt that starts from this machine's ("<host name>'s
// game"); cancelling it goes back to the box. The sessions are looked for
// again on "Refresh".
#include "io/session_dialog.h"

#include <unistd.h>

#include "gx/messagebox.h"
#include "gx/textprompt.h"
#include "io/session.h"

namespace vantor {

namespace {

// No more sessions than this are offered: a box holds only so many buttons.
constexpr size_t kShown = 8;

std::string newGameName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "New game";
    return std::string(host) + "'s game";
}

}  // namespace

SessionChoice chooseSession() {
    if (headlessMode()) return {};
    for (;;) {
        std::vector<session::FoundSession> found = session::findSessions(1000);
        if (found.size() > kShown) found.resize(kShown);
        std::vector<std::string> labels;
        std::string text = "Connection: TCP/IP, local network\n";
        text += found.empty() ? "Games in progress: <no games found>" : "Games in progress:";
        for (const session::FoundSession& s : found) {
            labels.push_back("Join " + s.name);
            text += "\n  " + s.name + " at " + s.address;
        }
        size_t create = labels.size();
        labels.push_back("Create new game");
        labels.push_back("Refresh");
        labels.push_back("Cancel");
        int cancel = static_cast<int>(labels.size()) - 1;
        int pressed = choiceBox("Start Multiplayer Game", text.c_str(), labels, cancel);
        if (pressed == cancel) return {};
        if (static_cast<size_t>(pressed) < create) {
            const session::FoundSession& s = found[static_cast<size_t>(pressed)];
            return {1, s.name, s.address};
        }
        if (static_cast<size_t>(pressed) == create) {
            std::string name = newGameName();
            if (textPrompt("Create New Game", "Name of the new game:", name)) return {2, name, {}};
        }
        // Refresh: look again.
    }
}

}  // namespace vantor
