// The index of the embedded resource files, built on first use.
#include "platform/vcl/Resources.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/FormText.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

constexpr const char* SResNotFound = "Resource %s not found";

struct KindOfExtension {
    const char* Extension;
    TResourceKind Kind;
};

// Compared case-insensitively by kindOf, so "Logo.BMP" is a bitmap too; an extension not listed,
// or none, gives rkData.
constexpr KindOfExtension KindsOfExtensions[] = {
    {".dfm", rkForm}, {".bmp", rkBitmap}, {".cur", rkCursor}, {".ico", rkIcon}};

AnsiString fileName(const AnsiString& path) {
    // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is kept:
    // "Forms/Main.dfm" gives "Main.dfm" and "Main.dfm" stays as it is.
    return path.substr(path.rfind('/') + 1);
}

AnsiString extensionOf(const AnsiString& path) {
    AnsiString name = fileName(path);
    std::size_t dot = name.rfind('.');
    // The dot is kept, so "Main.dfm" gives ".dfm"; a name without a dot gives an empty extension.
    return dot == AnsiString::npos ? AnsiString() : name.substr(dot);
}

AnsiString stemOf(const AnsiString& path) {
    AnsiString name = fileName(path);
    // A name without a dot is kept whole, since substr(0, npos) takes everything: "Forms/Main.dfm"
    // gives "Main".
    return name.substr(0, name.rfind('.'));
}

TResourceKind kindOf(const AnsiString& path) {
    AnsiString extension = extensionOf(path);
    for (const KindOfExtension& entry : KindsOfExtensions)
        if (SameText(extension, entry.Extension)) return entry.Kind;
    return rkData;
}

AnsiString withSlashes(AnsiString path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

TResourceFile resourceOf(const TEmbeddedFile& file) {
    TResourceFile resource;
    resource.Path = file.Path;
    resource.Kind = kindOf(resource.Path);
    resource.Data = std::span<const Byte>(file.Data, file.Size);
    // A form is named by the class its text declares at the top, read by formtext::TopClassName;
    // every other kind by its file name without extension.
    resource.Name = resource.Kind == rkForm ? formtext::TopClassName(resource.Text()) : stemOf(resource.Path);
    return resource;
}

const std::vector<TResourceFile>& index() {
    static std::vector<TResourceFile> files;
    static std::once_flag built;
    // Built once even when first calls race; only sets registered before the first call are
    // indexed, and the vector never changes afterwards, so the pointers handed out stay valid.
    std::call_once(built, [] {
        for (std::span<const TEmbeddedFile> set : resources_detail::EmbeddedFileSets())
            for (const TEmbeddedFile& file : set)
                files.push_back(resourceOf(file));
        // The case-sensitive path order gives ResourcesOfKind its order, and FindResource returns
        // the first match by path when two resources share a name.
        std::sort(files.begin(), files.end(),
                  [](const TResourceFile& a, const TResourceFile& b) { return a.Path < b.Path; });
    });
    return files;
}

} // namespace

const TResourceFile* FindResource(const AnsiString& Name, TResourceKind Kind) {
    AnsiString path = withSlashes(Name);
    for (const TResourceFile& file : index())
        if (file.Kind == Kind && (SameText(file.Name, Name) || SameText(file.Path, path))) return &file;
    return nullptr;
}

std::vector<const TResourceFile*> ResourcesOfKind(TResourceKind Kind) {
    std::vector<const TResourceFile*> found;
    for (const TResourceFile& file : index())
        if (file.Kind == Kind) found.push_back(&file);
    return found;
}

const TResourceFile& GetResource(const AnsiString& Name, TResourceKind Kind) {
    const TResourceFile* found = FindResource(Name, Kind);
    if (!found) throw EResNotFound(Format(SResNotFound, {Name}));
    return *found;
}

namespace {

// An integer identifier in place of a name (MAKEINTRESOURCE) has its high bits clear.
bool isIntegerResource(const char* Name) {
    // An identifier such as 10 passed as a pointer has a value below 65536.
    return reinterpret_cast<std::uintptr_t>(Name) >> 16 == 0;
}

} // namespace

// Type is compared by pointer value, so only the RT_RCDATA constant itself matches, not a string
// naming it.
HRSRC FindResourceA(HINSTANCE__*, const char* Name, const char* Type) {
    // Embedded resources have names only; numbered ones do not exist.
    if (Type != RT_RCDATA || isIntegerResource(Name)) return nullptr;
    return FindResource(Name, rkData);
}

void* LoadResource(HINSTANCE__*, HRSRC Resource) {
    // The handle is the TResourceFile pointer itself, which LockResource and SizeofResource read
    // back.
    return Resource ? const_cast<TResourceFile*>(Resource) : nullptr;
}

const void* LockResource(void* Data) {
    return Data ? static_cast<const TResourceFile*>(Data)->Data.data() : nullptr;
}

unsigned long SizeofResource(HINSTANCE__*, HRSRC Resource) {
    return Resource ? static_cast<unsigned long>(Resource->Data.size()) : 0;
}

int FreeResource(void*) {
    return 0;
}
