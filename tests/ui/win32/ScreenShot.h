// Pictures of windows for people to look at: the window's area of the screen copied with GDI
// and written as an uncompressed PNG (stored deflate blocks), so no image library is needed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace screenshot {

// Where the pictures go: the build folder, the one above the test program's bin folder.
inline std::string BuildFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p = path;
    p = p.substr(0, p.find_last_of('\\'));
    return p.substr(0, p.find_last_of('\\') + 1);
}

inline uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void Chunk(std::ofstream& file, const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes;
    bytes.reserve(data.size() + 12);  // length, type, data, checksum: no regrowth
    Put32(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    Put32(bytes, Crc32(bytes.data() + 4, bytes.size() - 4) ^ 0xFFFFFFFFu);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// rgb: rows from the top, 3 bytes a pixel.
inline bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto row = rgb.begin() + static_cast<ptrdiff_t>(y) * width * 3;
        raw.insert(raw.end(), row, row + width * 3);
    }
    std::vector<uint8_t> z{0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + n));
        if (raw.empty()) break;
    }
    Put32(z, (b << 16) | a);
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.write(reinterpret_cast<const char*>(signature), sizeof signature);
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", z);
    Chunk(file, "IEND", {});
    return static_cast<bool>(file);
}

// The window as a user sees it: its rectangle read back from the screen, drawn on a grey
// margin. Only the part of the window that lies on the screen is read: a window at the
// top-left corner leaves its margin off the screen, and under Wine a read that reaches
// outside the screen gives nothing but black. Asking the window to draw itself instead
// (PrintWindow) is no picture of the screen either: Wine then draws neither the frame nor
// the child controls, only the erased background.
// False when nothing could be read or the window's area is all one colour: a window that
// never reached the screen (all black) or was drawn without frame and controls is no
// picture for a person to look at.
inline bool CaptureWindow(HWND window, const std::string& path, int margin = 12) {
    if (!IsWindowVisible(window)) return false;
    // Whatever is still to be painted is painted now, and the waiting that follows lets the
    // system bring the window's drawing to the display.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_PAINT, 0);
    RECT r;
    if (!GetWindowRect(window, &r)) return false;
    const int width = r.right - r.left + 2 * margin, height = r.bottom - r.top + 2 * margin;
    const RECT desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT seen;
    if (!IntersectRect(&seen, &r, &desktop)) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, width, height};
    FillRect(memory, &all, GetSysColorBrush(COLOR_APPWORKSPACE));
    const bool read = BitBlt(memory, seen.left - r.left + margin, seen.top - r.top + margin, seen.right - seen.left,
                             seen.bottom - seen.top, screen, seen.left, seen.top, SRCCOPY) != 0;
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    const bool got = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), bgra.data(), &info, DIB_RGB_COLORS) ==
                     height;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < bgra.size(); i += 4) rgb.insert(rgb.end(), {bgra[i + 2], bgra[i + 1], bgra[i]});
    bool varied = false;
    const size_t first = (static_cast<size_t>(seen.top - r.top + margin) * width + (seen.left - r.left + margin)) * 3;
    for (int y = seen.top - r.top + margin; y < seen.bottom - r.top + margin && !varied; ++y)
        for (int x = seen.left - r.left + margin; x < seen.right - r.left + margin && !varied; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            varied = rgb[at] != rgb[first] || rgb[at + 1] != rgb[first + 1] || rgb[at + 2] != rgb[first + 2];
        }
    const bool written = WritePng(path, width, height, rgb);
    return read && got && varied && written;
}

}  // namespace screenshot
