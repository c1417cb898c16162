// The list of files the registration helper registers at the next logon, written by setup when
// the registrations must wait for a restart: a header line, an empty line, then "[s]" and the
// name of a COM server or "[t]" and the name of a type library, one per line (CR LF).
#pragma once
#include <string>
#include <vector>

namespace vs {

inline constexpr const char* RegListHeader = "* List of files to be registered on the next reboot. DO NOT EDIT! *";

struct TRegListItem {
    bool TypeLib = false;
    std::string Filename;
    bool operator==(const TRegListItem&) const = default;
};

// The items of a list file's text, in order. Raises Exception when the text is not such a list
// (a wrong header, a line of another kind); nothing is registered from a damaged list.
std::vector<TRegListItem> ParseRegList(const std::string& text);

} // namespace vs
