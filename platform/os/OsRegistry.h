// The current user's registry: string and integer values under key paths such as
// "Software\\Zentar\\Macro". Windows: HKEY_CURRENT_USER. POSIX: a text file per user
// ($XDG_CONFIG_HOME or ~/.config, "macroserver/registry.txt"), or the file that
// SetRegistryFileForTesting names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os {

std::optional<std::string> RegistryReadString(const std::string& key, const std::string& name);
bool RegistryWriteString(const std::string& key, const std::string& name, const std::string& value);
std::optional<int32_t> RegistryReadInteger(const std::string& key, const std::string& name);
bool RegistryWriteInteger(const std::string& key, const std::string& name, int32_t value);
bool RegistryDeleteValue(const std::string& key, const std::string& name);
bool RegistryKeyExists(const std::string& key);
std::vector<std::string> RegistryValueNames(const std::string& key);

// POSIX only: keep the values in this file instead (empty: back to the user's file).
void SetRegistryFileForTesting(const std::string& path);

}  // namespace os
