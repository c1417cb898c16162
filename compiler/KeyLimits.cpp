#include "compiler/KeyLimits.h"

namespace vs {
namespace {

struct TKeyLimit {
    std::string_view Section, Key;
    const TStringLimit& Limit;
};

// A file's source is not listed: only an external one is stored, which the records' check sees.
const TKeyLimit kKeyLimits[] = {
    {"setup", "app_name", limits::LogName},
    {"setup", "app_id", limits::LogName},
    {"setup", "default_dir_name", limits::Folder},
    {"setup", "default_group_name", limits::Folder},
    {"setup", "slice_base_name", limits::SliceName},
    {"setup", "uninstall_files_dir", limits::UninstallFolder},
    {"setup", "uninstall_display_icon", limits::Path},
    {"code", "source", limits::LongText},
    {"languages", "dialog_font_name", limits::FontFace},
    {"languages", "title_font_name", limits::FontFace},
    {"languages", "welcome_font_name", limits::FontFace},
    {"languages", "notice_font_name", limits::FontFace},
    {"dirs", "name", limits::Folder},
    {"files", "dest_dir", limits::Path},
    {"files", "dest_name", limits::Path},
    {"files", "font_install", limits::RegistryValueName},
    {"icons", "name", limits::ShortcutName},
    {"icons", "filename", limits::Path},
    {"icons", "working_dir", limits::Path},
    {"icons", "icon_filename", limits::Path},
    {"ini", "filename", limits::Path},
    {"registry", "subkey", limits::RegistryKey},
    {"registry", "value_name", limits::RegistryValueName},
    {"install-delete", "name", limits::Path},
    {"uninstall-delete", "name", limits::Path},
    {"run", "filename", limits::Path},
    {"run", "working_dir", limits::Path},
    {"uninstall-run", "filename", limits::Path},
    {"uninstall-run", "working_dir", limits::Path},
};

} // namespace

const TStringLimit& KeyStringLimit(std::string_view section, std::string_view key)
{
    for (const TKeyLimit& k : kKeyLimits)
        if (k.Section == section && k.Key == key)
            return k.Limit;
    return limits::General;
}

} // namespace vs
