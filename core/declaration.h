// The declaration grammar and the symbol rule: the one parser of declaration
// texts, used by registration (signature checks), the linker (symbol names)
// and the module header generator (names and parameters).
//   declaration = ["!"] [sigil] name { sigil param ["=" default] }
//   helper      = "_" letters-and-digits
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct DeclSignature {
    char result = 0;           // '%', '#', '$' or 0
    std::string params;        // one sigil per parameter
    bool helper = false;       // "_name": an internal helper without type information
    std::string name;          // the command's name as written ("Graphics3D", "_kzStrConcat")
    std::vector<std::string> paramNames;
    std::vector<std::string> defaults;  // per parameter; "" when it has none, "\"\"" for an empty string
};

// Parses a declaration; throws std::invalid_argument when it breaks the grammar.
DeclSignature parseDeclaration(std::string_view decl);
// The linker symbol of a declaration: "_kzX" -> "__kzX", "%MilliSecs" -> "_fmillisecs".
std::string symbolName(std::string_view decl);

}  // namespace vantor
