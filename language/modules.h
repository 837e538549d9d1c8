// The language core's command modules: basic (the helpers compiled code calls),
// math, string and user libraries.
#pragma once

namespace vantor {

void basic_link();
bool basic_create();
void basic_destroy();
void math_link();
bool math_create();
void math_destroy();
void string_link();
bool string_create();
void string_destroy();
void userlibs_link();
bool userlibs_create();
void userlibs_destroy();

}  // namespace vantor
