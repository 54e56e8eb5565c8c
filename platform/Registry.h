// Registry-INI class. This platform has no registry: the store is an
// in-memory table that is empty in the live program and that tests fill.
// Window-free.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "System.h"

// A value of the store: a string (REG_SZ) or anything else (a DWORD stands in
// for every non-string type).
using RegistryValue = std::variant<AnsiString, std::uint32_t>;

// The store, keyed by "HKCU\<key path>\<subkey>" (backslashes, compared
// case-insensitively) and then by value name.
class RegistryStore {
public:
    static void Set(const AnsiString& keyPath, const AnsiString& valueName, RegistryValue value);
    static void Clear();
    // nullptr when the key or the value does not exist.
    static const RegistryValue* Find(const AnsiString& keyPath, const AnsiString& valueName);
};

class TRegIniFile : public TObject {
public:
    // Opens the key under HKEY_CURRENT_USER. Creating a missing key has no
    // visible effect here, so the store is left as it is.
    explicit TRegIniFile(const AnsiString& keyPath);
    // Value `ident` of subkey `section`; `def` when the subkey or value is
    // missing; ERegistryException when the value is not a string.
    AnsiString ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& def) const;

private:
    AnsiString keyPath_;
};
