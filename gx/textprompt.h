// A small window of the runtime's own that asks for one line of text, for
// dialogs that need a name typed (the session dialog's new game).
#pragma once
#include <string>

namespace vantor {

// Shows `prompt` above an editable line holding `text`; Enter accepts it (when
// it is not empty), Escape or closing the window cancels. Printable ASCII is
// typed, Backspace removes the last character, at most `limit` characters.
// True with `text` set on Enter; false, `text` unchanged, on cancel or when
// no window can be made (headless runs never show one).
bool textPrompt(const char* caption, const char* prompt, std::string& text, size_t limit = 64);

}  // namespace vantor
