// The string list interface: what a list of texts with item objects offers, whoever keeps
// the texts (a plain list, a window, a window and a shadow list). Subclasses give the
// primitive operations; adding many, assigning and searching are built on them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Classes.h"

namespace forms {

class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    // Replaces the text at index, keeping its object.
    virtual void Put(int index, const std::string& text);
    virtual intptr_t GetObject(int index) const = 0;
    virtual void PutObject(int index, intptr_t object) = 0;
    virtual void Insert(int index, const std::string& text) = 0;
    // Adds at the end (or where the list keeps its order) and answers the index.
    virtual int Add(const std::string& text);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    int AddObject(const std::string& text, intptr_t object);
    void AddStrings(const TStrings& strings);
    void AddStrings(const TStringList& strings);
    // Clear, then everything of the other list (through Add and PutObject).
    void Assign(const TStrings& strings);
    void Assign(const TStringList& strings);
    // The first item equal to text without regard to case, or -1.
    int IndexOf(std::string_view text) const;
    std::string operator[](int index) const { return Get(index); }
    std::vector<std::string> Lines() const;

    // Nested updates: the list hears of the first BeginUpdate and the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

protected:
    virtual void SetUpdateState(bool updating) {}

private:
    int updateCount_ = 0;
};

}  // namespace forms
