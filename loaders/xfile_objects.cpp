// Reading an ".x" file into its tree of data objects: the header, the
// inflation of a compressed body, then the objects from the tokens.
#include "loaders/xfile_objects.h"

#include <cstring>

#include "loaders/xfile_inflate.h"

namespace vantor {

namespace {

constexpr size_t kHeaderSize = 16;

// ASCII letters compared without case.
bool sameLetters(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool isDigits(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

std::string cutName(std::string name) {
    if (name.size() > XFile::kMaxName) name.resize(XFile::kMaxName);
    return name;
}

}  // namespace

bool XObject::is(std::string_view templateName) const { return !reference && sameLetters(type, templateName); }

// Builds the tree from the tokens; every method returns false at the first
// token that does not fit.
class XFile::Parser {
public:
    Parser(XTokenizer& tokens, XFile& file) : tokens_(tokens), file_(file) {}

    bool run() {
        for (;;) {
            if (!tokens_.next(t_)) return false;
            switch (t_.kind) {
            case XToken::End:
                return true;
            case XToken::Template:
                if (!skipTemplate()) return false;
                break;
            case XToken::Name: {
                auto object = std::make_unique<XObject>();
                object->type = t_.text;
                if (!readObject(*object, 1)) return false;
                file_.objects_.push_back(std::move(object));
                break;
            }
            case XToken::Separator:
                break;  // stray separators between objects are let pass
            default:
                return false;
            }
        }
    }

private:
    // From after the keyword to the brace that closes the template.
    bool skipTemplate() {
        int depth = 0;
        for (;;) {
            if (!tokens_.next(t_) || t_.kind == XToken::End) return false;
            if (t_.kind == XToken::OpenBrace) {
                ++depth;
            } else if (t_.kind == XToken::CloseBrace) {
                if (--depth <= 0) return depth == 0;
            }
        }
    }

    // A word standing for a name: a name token, or in text a word spelled
    // like a number.
    bool isNameWord() const { return t_.kind == XToken::Name || (t_.kind == XToken::Number && !t_.text.empty()); }

    // From after the type name: the optional name and GUID, the brace, the
    // data and children, and the closing brace.
    bool readObject(XObject& object, int depth) {
        if (depth > kMaxDepth) return false;
        if (!tokens_.next(t_)) return false;
        if (isNameWord()) {
            object.name = cutName(t_.text);
            if (!tokens_.next(t_)) return false;
        }
        if (t_.kind == XToken::Guid) {
            object.hasGuid = true;
            object.guid = t_.guid;
            if (!tokens_.next(t_)) return false;
        }
        if (t_.kind != XToken::OpenBrace) return false;
        remember(object);
        for (;;) {
            if (!tokens_.next(t_)) return false;
            switch (t_.kind) {
            case XToken::Number:
                object.numbers.push_back(t_.number);
                break;
            case XToken::String:
                object.strings.push_back(t_.text);
                break;
            case XToken::Separator:
                break;
            case XToken::Name: {
                auto child = std::make_unique<XObject>();
                child->type = t_.text;
                if (!readObject(*child, depth + 1)) return false;
                object.children.push_back(std::move(child));
                break;
            }
            case XToken::OpenBrace: {
                auto ref = std::make_unique<XObject>();
                if (!readReference(*ref)) return false;
                if (!ref->name.empty() || ref->hasGuid) object.children.push_back(std::move(ref));
                break;
            }
            case XToken::CloseBrace:
                return true;
            default:
                return false;  // the end of the data, or a token data cannot hold
            }
        }
    }

    // `{ name }`, `{ name <guid> }` or `{ <guid> }`, from after the brace; an
    // empty `{ }` names nothing.
    bool readReference(XObject& ref) {
        ref.reference = true;
        if (!tokens_.next(t_)) return false;
        if (isNameWord()) {
            ref.name = cutName(t_.text);
            if (!tokens_.next(t_)) return false;
        }
        if (t_.kind == XToken::Guid) {
            ref.hasGuid = true;
            ref.guid = t_.guid;
            if (!tokens_.next(t_)) return false;
        }
        return t_.kind == XToken::CloseBrace;
    }

    void remember(const XObject& object) {
        if (!object.name.empty()) file_.byName_[object.name].push_back(&object);
        if (object.hasGuid) file_.withGuid_.push_back(&object);
    }

    XTokenizer& tokens_;
    XFile& file_;
    XToken t_;
};

std::unique_ptr<XFile> XFile::parse(const uint8_t* data, size_t size) {
    if (size < kHeaderSize || std::memcmp(data, "xof ", 4) != 0 || !isDigits(data + 4, 4)) return nullptr;
    const std::string_view format(reinterpret_cast<const char*>(data + 8), 4);
    const std::string_view floats(reinterpret_cast<const char*>(data + 12), 4);
    int floatBytes;
    if (floats == "0032") {
        floatBytes = 4;
    } else if (floats == "0064") {
        floatBytes = 8;
    } else {
        return nullptr;
    }
    const bool text = format == "txt " || format == "tzip";
    const bool zipped = format == "tzip" || format == "bzip";
    if (!text && format != "bin " && !zipped) return nullptr;

    std::vector<uint8_t> inflated;
    const uint8_t* body = data + kHeaderSize;
    size_t bodySize = size - kHeaderSize;
    if (zipped) {
        if (!inflateXFileBlocks(body, bodySize, inflated)) return nullptr;
        body = inflated.data();
        bodySize = inflated.size();
    }
    std::unique_ptr<XTokenizer> tokens =
        text ? makeXTextTokenizer(body, bodySize) : makeXBinaryTokenizer(body, bodySize, floatBytes);
    auto file = std::unique_ptr<XFile>(new XFile);
    if (!Parser(*tokens, *file).run()) return nullptr;
    return file;
}

const XObject* XFile::resolve(const XObject& reference, std::string_view type) const {
    if (!reference.reference) return nullptr;
    if (!reference.name.empty()) {
        auto it = byName_.find(reference.name);
        if (it == byName_.end()) return nullptr;
        for (const XObject* o : it->second)
            if (o->is(type)) return o;
        return it->second.front();
    }
    for (const XObject* o : withGuid_)
        if (o->guid == reference.guid) return o;
    return nullptr;
}

}  // namespace vantor
