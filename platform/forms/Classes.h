// Components and their ownership, string lists, INI files and registry access.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace forms {

// Letters a-z compared without regard to case; other characters as they are.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);

enum class TOperation { Insert, Remove };

// A component belongs to at most one owner, which frees it. Components are made with
// Make<T>(owner, ...) so that the owner learns of a fully built object.
class TComponent {
public:
    TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    virtual ~TComponent();

    // The class name as the form library names it ("TButton"); subclasses give theirs.
    virtual std::string ClassName() const { return "TComponent"; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Component(int index) const;
    int ComponentIndex(const TComponent* component) const;
    // The owned component of that name (case-insensitive), or null.
    TComponent* FindComponent(std::string_view name) const;
    template <class T>
    T* Find(std::string_view name) const { return dynamic_cast<T*>(FindComponent(name)); }

    // Takes ownership of component (which must not have an owner yet).
    void InsertComponent(std::unique_ptr<TComponent> component);
    // Gives an owned component back to the caller.
    std::unique_ptr<TComponent> RemoveComponent(TComponent* component);
    // Frees this component through its owner; a component without an owner must be
    // freed by whoever holds it.
    void Free();
    // Frees this owned component once the current event is over (ProcessReleases).
    void Release();
    static void ProcessReleases();

    bool Loading() const { return loading_; }
    // The after-loading step, run when a form has been read from its resource.
    virtual void Loaded();
    // Published component-valued properties by name; false when there is no such property.
    virtual bool SetComponentProperty(std::string_view name, TComponent* value) { return false; }

protected:
    // A component was inserted into or removed from this component's ownership.
    virtual void Notification(TComponent* component, TOperation operation) {}
    void SetLoading(bool loading) { loading_ = loading; }
    // Frees every owned component, last first.
    void DestroyComponents();

private:
    TComponent* owner_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::string name_;
    bool loading_ = false;
};

// Makes a component owned by owner; with a null owner nobody frees it (use MakeUnowned).
template <class T, class... A>
T* Make(TComponent* owner, A&&... args) {
    auto object = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = object.get();
    if (owner) owner->InsertComponent(std::move(object));
    else object.release();
    return raw;
}

template <class T, class... A>
std::unique_ptr<T> MakeUnowned(A&&... args) {
    return std::make_unique<T>(std::forward<A>(args)...);
}

// A list of texts, each with an integer or pointer object beside it.
class TStringList {
public:
    TStringList() = default;
    explicit TStringList(std::vector<std::string> lines);

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Strings(int index) const;
    void SetStrings(int index, std::string text);
    intptr_t Objects(int index) const;
    void SetObjects(int index, intptr_t object);
    const std::string& operator[](int index) const { return Strings(index); }

    // Sorted lists insert at their place, compare without regard to case unless
    // CaseSensitive is set, and keep duplicates.
    int Add(std::string text) { return AddObject(std::move(text), 0); }
    int AddObject(std::string text, intptr_t object);
    void Insert(int index, std::string text, intptr_t object = 0);
    void Delete(int index);
    void Clear();
    int IndexOf(std::string_view text) const;
    // Binary search of a sorted list; false with the insertion place when not found.
    bool Find(std::string_view text, int* index) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value) { caseSensitive_ = value; }

    // Lines joined with CR LF, each ended by it; setting splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(std::string_view text);
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path) const;
    std::vector<std::string> Lines() const;

    // Changes between BeginUpdate and EndUpdate fire OnChange once at the end.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    std::function<void()> OnChange;

private:
    int CompareItems(std::string_view a, std::string_view b) const;
    void Changed();

    std::vector<std::pair<std::string, intptr_t>> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    int updating_ = 0;
    bool changedWhileUpdating_ = false;
};

// An INI file read whole at creation and written back by UpdateFile (and at destruction
// when anything changed). Section and key names compare without regard to case.
class TIniFile {
public:
    explicit TIniFile(std::string path);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    std::vector<std::string> ReadSection(std::string_view section) const;  // key names
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);
    bool UpdateFile();
    const std::string& FileName() const { return path_; }

private:
    struct TSection {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    const TSection* FindSection(std::string_view name) const;
    TSection& SectionFor(std::string_view name);

    std::string path_;
    std::vector<TSection> sections_;
    bool dirty_ = false;
};

// The current user's registry, one key open at a time.
class TRegistry {
public:
    bool OpenKey(std::string key, bool canCreate);
    void CloseKey() { key_.clear(); }
    const std::string& CurrentPath() const { return key_; }
    bool KeyExists(const std::string& key) const;
    bool ValueExists(const std::string& name) const;
    std::string ReadString(const std::string& name) const;  // empty when missing
    int ReadInteger(const std::string& name) const;         // 0 when missing
    bool WriteString(const std::string& name, const std::string& value);
    bool WriteInteger(const std::string& name, int value);
    bool DeleteValue(const std::string& name);
    std::vector<std::string> ValueNames() const;

private:
    std::string key_;
};

}  // namespace forms
