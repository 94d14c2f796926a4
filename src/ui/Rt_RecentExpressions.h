// The server module's list of remembered filter expressions, each with a description. It
// fills itself from the per-user file (or the example file in the host's folder) when it is
// made and writes itself to the current user's registry and the per-user file when it is
// freed. Item 0 is always the fixed "(All)" entry; the list holds at most 100 items.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TRecentExpression {
    std::string Expression;  // may hold line breaks (CR LF)
    std::string Description;
    bool Fixed = false;      // the (All) entry alone
};

// Where a list keeps itself: the per-user file and the example file.
struct TRecentExpressionFiles {
    std::string recent;
    std::string example;
};

class TRecentExpressionList {
public:
    using TChangeListener = std::function<void(TRecentExpressionList&)>;
    static constexpr int MaxItems = 100;

    // The server module's list: named after CurrentServerModule, kept in the files the
    // names give.
    TRecentExpressionList();
    TRecentExpressionList(std::string serverName, TRecentExpressionFiles files);
    // Saves the list to the registry and the per-user file.
    ~TRecentExpressionList();
    TRecentExpressionList(const TRecentExpressionList&) = delete;
    TRecentExpressionList& operator=(const TRecentExpressionList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // The entry of an item; null outside 0 ... Count() - 1.
    TRecentExpression* ExpressionAt(int index) const;
    // Appends an entry (nothing for an empty expression); a 101st item is dropped again.
    void AddExpression(const std::string& expression, const std::string& description);
    void Delete(int index);
    // Moves an item and tells every change listener.
    void Move(int from, int to);

    const std::string& ServerName() const { return serverName_; }
    std::vector<TChangeListener> ChangeListeners;

    // "Recent <server> Filter Expressions"; <user data>\<server>RecentFilters.Txt;
    // <host folder>System\Example<server>Filters.Txt.
    std::string SectionName() const;
    std::string RecentFileName() const { return files_.recent; }
    std::string ExampleFileName() const { return files_.example; }
    // The registry key the list is saved under (its section below the host's key).
    std::string RegistryKey() const;

    void LoadExpressions(const std::string& fileName);
    void SaveToRegistry() const;
    void SaveToFile() const;

private:
    void Load();
    void LoadIniFormat(const std::string& fileName);
    void LoadOldFormat(const std::string& fileName);
    bool Full() const { return Count() >= MaxItems; }

    std::string serverName_;
    TRecentExpressionFiles files_;
    std::vector<std::unique_ptr<TRecentExpression>> items_;  // the item text is the expression
};

// "|" becomes "||", then CR LF becomes "|"; DecodeExpression undoes it.
std::string EncodeExpression(const std::string& expression);
std::string DecodeExpression(const std::string& stored);

// The module's list, while the module lives. Creating loads it; freeing saves it first.
extern TRecentExpressionList* RecentExpressions;
void CreateRecentExpressions();
void FreeRecentExpressions();
