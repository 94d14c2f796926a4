#include "platform/host/DesignDatabases.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/host/FileNameParts.h"
#include "platform/host/ParameterText.h"
#include "platform/os/OsFileSystem.h"

namespace host {
namespace {

namespace fs = std::filesystem;
constexpr const char* AddressPrefix = "\\\\VFS\\";

// The parts of a name inside a database; nothing when a part could leave it.
std::optional<std::vector<std::string>> InsideParts(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i <= path.size(); ++i) {
        const char c = i < path.size() ? path[i] : '\\';
        if (c != '\\' && c != '/') {
            part += c;
            continue;
        }
        if (part.empty()) continue;
        if (part == "." || part == ".." || part.find(':') != std::string::npos) return std::nullopt;
        parts.push_back(part);
        part.clear();
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

// The entry of folder whose name matches part without regard to case.
std::optional<fs::path> EntryNamed(const fs::path& folder, const std::string& part) {
    std::error_code error;
    if (fs::exists(folder / part, error)) return folder / part;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (SameText(it->path().filename().string(), part)) return it->path();
    return std::nullopt;
}

std::string Canonical(const std::string& path) {
    std::error_code error;
    fs::path full = fs::weakly_canonical(fs::path(os::NativePath(path)), error);
    return error ? std::string() : full.string();
}

}  // namespace

std::string DocumentKindOf(const std::string& name) {
    const std::string extension = FileExtOf(name);
    for (const char* text : {".bas", ".bau", ".trp", ".txt", ".inc"})
        if (SameText(extension, text)) return "Text";
    return "Binary";
}

bool TDesignDatabases::IsVfsName(const std::string& name) {
    const std::string prefix = AddressPrefix;
    return name.size() > prefix.size() && SameText(name.substr(0, prefix.size()), prefix);
}

bool TDesignDatabases::IsDesignDatabase(const std::string& path) {
    return !path.empty() && SameText(FileExtOf(path), ".ddb") && os::FolderExists(path);
}

std::optional<std::string> TDesignDatabases::Map(const std::string& designFile) {
    if (!IsDesignDatabase(designFile)) return std::nullopt;
    const std::string folder = Canonical(designFile);
    if (folder.empty()) return std::nullopt;
    for (const TDrive& drive : drives_)
        if (drive.folder == folder) return drive.name;
    drives_.push_back({"DB" + std::to_string(drives_.size() + 1), folder});
    return drives_.back().name;
}

const TDesignDatabases::TDrive* TDesignDatabases::DriveNamed(const std::string& name) const {
    for (const TDrive& drive : drives_)
        if (SameText(drive.name, name)) return &drive;
    return nullptr;
}

std::string TDesignDatabases::MakePath(const std::string& drive, const std::string& folder,
                                       const std::string& document) const {
    const TDrive* mapped = DriveNamed(drive);
    const std::string inside = folder.empty() ? document : folder + "\\" + document;
    const auto parts = InsideParts(inside);
    if (!mapped || !parts) return {};
    std::string address = AddressPrefix + mapped->name;
    for (const std::string& part : *parts) address += "\\" + part;
    return address;
}

std::optional<std::string> TDesignDatabases::FileOf(const std::string& address) const {
    if (!IsVfsName(address)) return std::nullopt;
    const std::string rest = address.substr(std::string(AddressPrefix).size());
    const size_t separator = rest.find('\\');
    if (separator == std::string::npos) return std::nullopt;
    const TDrive* drive = DriveNamed(rest.substr(0, separator));
    const auto parts = InsideParts(rest.substr(separator + 1));
    if (!drive || !parts) return std::nullopt;
    fs::path path(drive->folder);
    for (const std::string& part : *parts) {
        auto entry = EntryNamed(path, part);
        if (!entry) return std::nullopt;
        path = *entry;
    }
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    return path.string();
}

bool TDesignDatabases::Copy(const std::string& address, const std::string& fileName) const {
    const auto source = FileOf(address);
    if (!source || fileName.empty()) return false;
    std::error_code error;
    fs::copy_file(*source, fs::path(os::NativePath(fileName)), fs::copy_options::overwrite_existing, error);
    return !error;
}

std::vector<TVfsDocument> TDesignDatabases::Documents() const {
    std::vector<TVfsDocument> documents;
    for (const TDrive& drive : drives_) {
        std::vector<TVfsDocument> ofDrive;
        std::error_code error;
        const fs::path root(drive.folder);
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
            std::error_code kindError;
            if (!it->is_regular_file(kindError)) continue;
            std::string name = fs::relative(it->path(), root, kindError).string();
            if (kindError) continue;
            std::replace(name.begin(), name.end(), '/', '\\');
            ofDrive.push_back({AddressPrefix + drive.name + "\\" + name, drive.folder, name, DocumentKindOf(name)});
        }
        std::sort(ofDrive.begin(), ofDrive.end(), [](auto& a, auto& b) { return a.name < b.name; });
        documents.insert(documents.end(), ofDrive.begin(), ofDrive.end());
    }
    return documents;
}

}  // namespace host
