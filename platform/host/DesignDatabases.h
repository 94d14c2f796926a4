// The stand-in's virtual file system: design databases mapped as virtual drives. A design
// database is a folder whose name ends in ".ddb"; its documents are the plain files in it
// (and in its subfolders). A document's address is "\\VFS\<drive>\<document>", the drive
// being "DB1", "DB2" ... in the order the databases were mapped; one database keeps its
// drive however often it is mapped.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct TVfsDocument {
    std::string address;
    std::string database;  // the folder of the design database
    std::string name;      // the document's name inside it
    std::string kind;      // "Text" for script and text files, else "Binary"
};

class TDesignDatabases {
public:
    // Maps the database; its drive name, or nothing when it is no design database.
    std::optional<std::string> Map(const std::string& designFile);
    // Whether the name is written as an address of this file system (mapped or not).
    static bool IsVfsName(const std::string& name);
    // Whether a path names a design database (a ".ddb" folder).
    static bool IsDesignDatabase(const std::string& path);
    // The address of a document of a mapped drive; empty for a drive not mapped or a
    // name that leaves the database.
    std::string MakePath(const std::string& drive, const std::string& folder, const std::string& document) const;
    // The plain file an existing document's address stands for; nothing otherwise.
    std::optional<std::string> FileOf(const std::string& address) const;
    bool Copy(const std::string& address, const std::string& fileName) const;
    // The documents of every mapped database, drive by drive, in name order.
    std::vector<TVfsDocument> Documents() const;

private:
    struct TDrive {
        std::string name;
        std::string folder;
    };
    const TDrive* DriveNamed(const std::string& name) const;
    std::vector<TDrive> drives_;
};

// The kind of a document by its extension.
std::string DocumentKindOf(const std::string& name);

}  // namespace host
