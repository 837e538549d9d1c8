// The heap in transparent huge pages (see huge_pages.cpp).
#pragma once

namespace vantor {

// Starts this executable again with glibc's heap tunable for huge pages, the
// first thing a process does; returns when that is not done (already done,
// turned off, no huge pages here, a sanitizer build, or the exec failed). In
// the process started again it puts the environment back as it was given, so
// programs and what they start see it unchanged.
void useHugePages(char** argv);

}  // namespace vantor
