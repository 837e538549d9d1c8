// The data objects of an ".x" file as a tree: each with its template's name,
// its own name and GUID (both optional), its data as the flat run of the
// numbers and the strings it holds (separators dropped, so a reader takes the
// template's fields in order and checks each array against what remains),
// and its child objects in file order, inline or as references by name.
// Templates are read past; the readers know the layouts they use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loaders/xfile_tokens.h"

namespace vantor {

struct XObject {
    std::string type;  // the template's name
    std::string name;  // empty when the object has none; at most 79 bytes
    bool hasGuid = false;
    XGuid guid{};
    // A reference `{ name }` stands for the object it names; it has no type,
    // data or children of its own.
    bool reference = false;
    std::vector<double> numbers;
    std::vector<std::string> strings;
    std::vector<std::unique_ptr<XObject>> children;

    // Whether the object is of the named template (letter case ignored, as
    // files differ in it).
    bool is(std::string_view templateName) const;
};

class XFile {
public:
    // Longer object names are cut to this many bytes.
    static constexpr size_t kMaxName = 79;
    // Objects nested deeper than this refuse the file.
    static constexpr int kMaxDepth = 256;

    // The file read from its bytes (header included), or null when the header
    // is not one of an ".x" file, the data does not inflate or the tokens do
    // not make objects.
    static std::unique_ptr<XFile> parse(const uint8_t* data, size_t size);

    const std::vector<std::unique_ptr<XObject>>& objects() const { return objects_; }

    // The object a reference stands for: of the objects with its name, the
    // first of template `type`, or else the first; by GUID when the reference
    // has no name. Null when nothing matches (and for an inline object, which
    // stands for itself).
    const XObject* resolve(const XObject& reference, std::string_view type) const;

private:
    class Parser;

    std::vector<std::unique_ptr<XObject>> objects_;
    std::unordered_map<std::string, std::vector<const XObject*>> byName_;
    std::vector<const XObject*> withGuid_;
};

}  // namespace vantor
