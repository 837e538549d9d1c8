// Writes the C header that modules are compiled against: one stdcall prototype
// per registered command and helper, under its linker symbol, generated from the
// registry so it can never disagree with what the runtime links; and the records
// compiled code lays out, so C modules can build them the same way.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "core/registry.h"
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

// A parameter named like a C keyword ("int", "float", "short") gets a trailing underscore.
std::string cName(std::string name) {
    static const char* const keywords[] = {"auto", "break", "case", "char", "const", "continue", "default",
                                            "do", "double", "else", "enum", "extern", "float", "for", "goto",
                                            "if", "inline", "int", "long", "register", "restrict", "return",
                                            "short", "signed", "sizeof", "static", "struct", "switch",
                                            "typedef", "union", "unsigned", "void", "volatile", "while"};
    for (const char* k : keywords)
        if (name == k) return name + '_';
    return name;
}

// The records compiled code lays out in its static data or reads in place;
// every field is one 32-bit word.
const char* const kRecords = R"(/* Type tags: the first word of every type record. Data-list entries use 1, 2
   and 4 (text) as their own tags, and 0 ends the list. */
enum { KZ_INT = 1, KZ_FLOAT = 2, KZ_STRING = 3, KZ_CSTRING = 4, KZ_OBJECT = 5, KZ_VECTOR = 6 };
enum { KZ_DATA_END = 0, KZ_DATA_INT = 1, KZ_DATA_FLOAT = 2, KZ_DATA_TEXT = 4 };

/* Object record: this header, then field k at +20 + 4k, read through `fields`
   (0 once the object is deleted). A list sentinel has type 0. */
typedef struct kzObj {
    int* fields;
    struct kzObj* next;
    struct kzObj* prev;
    struct kzType* type;
    int refCount;
} kzObj;
#define KZ_FIELD(obj, k) ((obj)->fields[k])
#define KZ_FFIELD(obj, k) (((float*)(obj)->fields)[k])

/* Type record of a declared type: two list sentinels whose next and prev point
   at the sentinel itself while the list is empty, then the field types. */
typedef struct kzType {
    int tag;                 /* KZ_OBJECT */
    kzObj used;              /* +4: objects in program order */
    kzObj free;              /* +24: recycled records */
    int fieldCount;          /* +44 */
    const void* fieldTypes[];  /* +48: type record of each field */
} kzType;

/* The record of a primitive type: just its tag. */
typedef struct kzPrimType { int tag; } kzPrimType;

/* Fixed-size array ("vector"): its value is a buffer of elementCount slots. */
typedef struct kzVecType {
    int tag;                 /* KZ_VECTOR */
    int elementCount;
    const void* elementType;
} kzVecType;

/* Dimensioned-array header: bounds before _kzDimArray, cumulative element
   counts after it; element (i0, i1, ...) is data[i0 + i1 * extents[0] + ...]. */
typedef struct kzArray {
    void* data;
    int elementTag;          /* the tag itself */
    int dimensionCount;
    int extents[];
} kzArray;

/* Data-statement entry; __DATA is the first of a list ended by a KZ_DATA_END tag. */
typedef struct kzDataEntry {
    int tag;
    union { int i; float f; const char* text; } value;
} kzDataEntry;

/* Import list (__LIBS), a byte sequence: per library its file name and NUL, then
   per function its name, NUL and the 32-bit address of the slot to fill, then
   one NUL; one more NUL ends the list. */

)";

// Static records registered as data, with the C type their declaration takes.
const std::map<std::string, std::string> kDataTypes = {
    {"_kzIntType", "kzPrimType"},
    {"_kzFltType", "kzPrimType"},
    {"_kzStrType", "kzPrimType"},
    {"_kzCStrType", "kzPrimType"},
};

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
           "typedef struct kzStr kzStr;\n\n"
        << kRecords;

    RuntimeInterface* rt = runtimeGetRuntime();
    std::vector<const char*> decls;
    while (const char* d = rt->nextSymbol()) decls.push_back(d);
    Registry::get().refill();  // enumeration emptied it; refill for the helper types
    for (const char* decl : decls) {
        std::string sym = symbolName(decl);
        DeclSignature sig = parseDeclaration(decl);
        if (sig.helper) {
            const auto* types = Registry::get().helperTypes(decl);
            if (!types) {
                auto data = kDataTypes.find(decl);
                if (data != kDataTypes.end()) {
                    out << "extern const " << data->second << " " << decl << " __asm__(\"" << sym << "\");\n";
                } else {
                    out << "extern unsigned char " << decl << "[] __asm__(\"" << sym << "\");\n";
                }
                continue;
            }
            out << (*types)[0] << " VANTOR_STDCALL " << decl << "(";
            for (size_t i = 1; i < types->size(); ++i) out << (i > 1 ? ", " : "") << (*types)[i] << " a" << i;
            if (types->size() == 1) out << "void";
            out << ") __asm__(\"" << sym << "\");\n";
            continue;
        }
        out << ctype(sig.result) << " VANTOR_STDCALL " << sig.name << "(";
        for (size_t i = 0; i < sig.params.size(); ++i)
            out << (i ? ", " : "") << ctype(sig.params[i]) << " " << cName(sig.paramNames[i]);
        if (sig.params.empty()) out << "void";
        out << ") __asm__(\"" << sym << "\");\n";
    }
    out << "\n#endif\n";
    return 0;
}
