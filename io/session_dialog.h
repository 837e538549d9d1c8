// The dialog of StartNetGame: the user joins a session found on the local
// network, creates one, or cancels.
#pragma once
#include <string>

namespace vantor {

struct SessionChoice {
    int result = 0;       // 0 cancelled, 1 join, 2 create
    std::string name;     // the session's name
    std::string address;  // join: "host:port" of the session's host
};

// Headless (no display to show it on), cancels at once.
SessionChoice chooseSession();

}  // namespace vantor
