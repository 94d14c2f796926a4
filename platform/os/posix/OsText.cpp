#include <langinfo.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstdint>
#include <cstring>

#include "platform/os/OsText.h"

namespace os {
namespace {

// The user's locale from the environment; where that is not a UTF-8 one (the plain C
// locale, say), the C.UTF-8 one, so that letters beyond ASCII still fold. Freed when the
// library unloads.
class TUserLocale {
public:
    TUserLocale() {
        locale_t user = ::newlocale(LC_ALL_MASK, "", nullptr);
        const char* codeset = user ? ::nl_langinfo_l(CODESET, user) : nullptr;
        if (user && codeset && std::strcmp(codeset, "UTF-8") == 0) {
            locale_ = user;
            return;
        }
        locale_t utf8 = ::newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
        if (utf8 && user) ::freelocale(user);
        locale_ = utf8 ? utf8 : user;
    }
    ~TUserLocale() {
        if (locale_) ::freelocale(locale_);
    }
    TUserLocale(const TUserLocale&) = delete;
    TUserLocale& operator=(const TUserLocale&) = delete;
    locale_t Get() const { return locale_ ? locale_ : LC_GLOBAL_LOCALE; }

private:
    locale_t locale_ = nullptr;
};

locale_t UserLocale() {
    static const TUserLocale locale;
    return locale.Get();
}

bool DecodeUtf8(const std::string& text, std::wstring& wide) {
    wide.clear();
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        wide.push_back(static_cast<wchar_t>(code));
        i += length;
    }
    return true;
}

// Valid UTF-8 decodes as such; any other text is taken byte by byte as Latin-1.
std::wstring Decode(const std::string& text) {
    std::wstring wide;
    if (DecodeUtf8(text, wide)) return wide;
    wide.assign(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return wide;
}

std::wstring Fold(const std::string& text, locale_t locale) {
    std::wstring wide = Decode(text);
    for (wchar_t& c : wide) c = static_cast<wchar_t>(::towlower_l(static_cast<wint_t>(c), locale));
    return wide;
}

}  // namespace

int CompareTextNoCase(const std::string& a, const std::string& b) {
    locale_t locale = UserLocale();
    const std::wstring foldedA = Fold(a, locale);
    const std::wstring foldedB = Fold(b, locale);
    // Texts without embedded zeros compare by the locale's collation; equal only when
    // they are equal once folded, so the order stays a strict one for sorted lists.
    int result = ::wcscoll_l(foldedA.c_str(), foldedB.c_str(), locale);
    if (result == 0) result = foldedA.compare(foldedB);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

}  // namespace os
