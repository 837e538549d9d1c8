// Message boxes. In headless mode (VANTOR_HEADLESS=1, or no display reachable)
// a box prints one line "<caption>: <text>" (or "<text>" without a caption) to
// standard error and takes its default button, so nothing blocks.
#pragma once
#include <string>
#include <vector>

namespace vantor {

bool headlessMode();
// A box with one OK button. A null caption is the system's default caption.
void messageBox(const char* caption, const char* text);
// OK and Cancel with a warning icon; true for OK (the default when headless).
bool confirmBox(const char* caption, const char* text);
// A box with a button for each label; the index of the one pressed, or
// `escape` when the box is closed or cannot be shown (or when headless).
int choiceBox(const char* caption, const char* text, const std::vector<std::string>& labels, int escape);

}  // namespace vantor
