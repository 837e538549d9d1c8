// Writes the C header that modules are compiled against: one stdcall prototype
// per registered command and helper, under its linker symbol, generated from the
// registry so it can never disagree with what the runtime links.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "startup/registry.h"
#include "startup/runtime.h"

using namespace vantor;

namespace {

const char* ctype(char sigil) {
    switch (sigil) {
        case '%': return "int";
        case '#': return "float";
        case '$': return "kzStr*";
        default: return "void";
    }
}

// The command's name as written in its declaration.
std::string commandName(const char* decl) {
    const char* p = decl;
    if (*p == '!') ++p;
    if (*p == '%' || *p == '#' || *p == '$') ++p;
    std::string n;
    while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) n += *p++;
    return n;
}

// Parameter names in declaration order.
std::vector<std::string> paramNames(const char* decl) {
    std::vector<std::string> names;
    const char* p = decl;
    if (*p == '!') ++p;
    if (*p == '%' || *p == '#' || *p == '$') ++p;
    while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) ++p;
    while (*p) {
        ++p;  // sigil
        std::string n;
        while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) n += *p++;
        // A parameter named like a C keyword ("int", "float", "short") gets a trailing underscore.
        static const char* const keywords[] = {"auto", "break", "case", "char", "const", "continue", "default",
                                                "do", "double", "else", "enum", "extern", "float", "for", "goto",
                                                "if", "inline", "int", "long", "register", "restrict", "return",
                                                "short", "signed", "sizeof", "static", "struct", "switch",
                                                "typedef", "union", "unsigned", "void", "volatile", "while"};
        for (const char* k : keywords)
            if (n == k) n += '_';
        names.push_back(n);
        if (*p == '=') {
            ++p;
            while (*p && *p != '%' && *p != '#' && *p != '$') ++p;
        }
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    std::ofstream file;
    if (argc > 1) file.open(argv[1]);
    std::ostream& out = argc > 1 ? static_cast<std::ostream&>(file) : std::cout;

    out << "/* Generated from the runtime's command registry. Do not edit. */\n"
           "#ifndef VANTOR_H\n#define VANTOR_H\n\n"
           "#define VANTOR_STDCALL __attribute__((stdcall))\n"
           "/* The program's entry point: the first byte of the module. */\n"
           "void __MAIN(void) __attribute__((section(\".text.__MAIN\")));\n\n"
           "/* A runtime string value; compiled code holds it by pointer. */\n"
           "typedef struct kzStr kzStr;\n\n";

    RuntimeInterface* rt = runtimeGetRuntime();
    std::vector<const char*> decls;
    while (const char* d = rt->nextSymbol()) decls.push_back(d);
    Registry::get().fill();  // enumeration emptied it; refill for the helper types
    for (const char* decl : decls) {
        std::string sym = symbolName(decl);
        DeclSignature sig = parseDeclaration(decl);
        if (sig.helper) {
            const auto* types = Registry::get().helperTypes(decl);
            if (!types) {
                out << "extern unsigned char " << (decl + 0) << "[] __asm__(\"" << sym << "\");\n";
                continue;
            }
            out << (*types)[0] << " VANTOR_STDCALL " << decl << "(";
            for (size_t i = 1; i < types->size(); ++i) out << (i > 1 ? ", " : "") << (*types)[i] << " a" << i;
            if (types->size() == 1) out << "void";
            out << ") __asm__(\"" << sym << "\");\n";
            continue;
        }
        std::vector<std::string> names = paramNames(decl);
        out << ctype(sig.result) << " VANTOR_STDCALL " << commandName(decl) << "(";
        for (size_t i = 0; i < sig.params.size(); ++i)
            out << (i ? ", " : "") << ctype(sig.params[i]) << " " << names[i];
        if (sig.params.empty()) out << "void";
        out << ") __asm__(\"" << sym << "\");\n";
    }
    out << "\n#endif\n";
    return 0;
}
