// Real-window tests under Wine: makes Wine draw the window frames (see below). Include it
// once in a test program; its one object does the work before the tests start.
#pragma once

#include <windows.h>

#include <string>

// Under Wine without a window manager nobody draws the frames; Wine draws them itself when
// its windows are not "decorated" by the window manager. Wine reads that setting when the
// process starts, so a run that finds it missing sets it and runs itself again.
struct TWineFrames {
    TWineFrames() {
        if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return;
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        char value[8] = {};
        DWORD size = sizeof value - 1, type = 0;
        bool set = RegQueryValueExA(key, "Decorated", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                       ERROR_SUCCESS && value[0] == 'N';
        if (!set) RegSetValueExA(key, "Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
        RegCloseKey(key);
        if (set) return;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::string commandLine = GetCommandLineA();
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
            return;
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        ExitProcess(code);
    }
};
inline TWineFrames wineFrames;
