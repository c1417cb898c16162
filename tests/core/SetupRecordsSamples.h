// Setup data with entries of every kind, for the record and reader tests.
#pragma once
#include <string>

#include "setupdata/Struct.h"

namespace vs::test {

inline TSetupVersion Version(uint32_t win, uint32_t nt, uint16_t sp = 0) { return {win, nt, sp}; }

// n entries of each kind; entry i of a filtered kind has NTVersion 0 (not on NT) when i % 3 == 1.
inline TSetupData SampleSetupData(int n, bool bzip = false) {
    TSetupData d;
    // The entry counts in the header stay 0. The writer derives them from the lists, and the
    // reader tests reset them before comparing.
    TSetupHeader& h = d.Header;
    h.AppName = "My Program";
    h.AppVersionName = "My Program 1.5";
    h.AppId = "My Program";
    h.DefaultDirName = "{pf}\\My Program";
    // The explicit length keeps the leading zero byte: three control bytes and four letters make
    // 7.
    h.CompiledCodeText = std::string("\0\1\2code", 7);
    h.LeadBytes.Include(0x81);
    h.LeadBytes.Include(0xFE);
    h.MinVersion = Version(0x04000000, 0x04000000);
    h.BackColor = 0x00FF0000;
    // This is 2 to the power of 40, which would be lost if the field were stored in 32 bits.
    h.ExtraDiskSpaceRequired = 1ull << 40;
    h.Options = {hoUninstallable, hoCreateAppDir, hoAllowCancelDuringInstall};
    if (bzip) h.Options.Include(hoBzipUsed);
    // Gives NTVersion 0x05000000 for entry 0, 0 for entry 1 and 0x05000002 for entry 2, so kept
    // entries can be told apart.
    auto ver = [](int i) { return Version(0x04000000, i % 3 == 1 ? 0 : 0x05000000 + uint32_t(i)); };
    for (int i = 0; i < n; ++i) {
        std::string s = std::to_string(i);
        TSetupLanguageEntry lang;
        lang.Name = "lang" + s;
        lang.LanguageName = "Language " + s;
        // Length and letter both change with i, so mixed-up languages show in a comparison.
        lang.MessagesData = std::string(100 + i, char('a' + i % 26));
        lang.LanguageID = 0x0407 + uint32_t(i);
        lang.DialogFontSize = -8;
        d.Entries.Languages.push_back(lang);
        TSetupTypeEntry type;
        type.Name = "type" + s;
        type.MinVersion = ver(i);
        type.Typ = TSetupTypeType(i % 4);
        if (i % 2) type.Options.Include(tyCustom);
        d.Entries.Types.push_back(type);
        TComponentEntry comp;
        comp.Name = "comp" + s;
        comp.Types = "type0,type1";
        comp.MinVersion = ver(i);
        comp.Level = i % 3;
        comp.Options = {coFixed, coExclusive};
        d.Entries.Components.push_back(comp);
        TTaskEntry task;
        task.Name = "task" + s;
        task.MinVersion = ver(i);
        task.Options = {toUnchecked};
        d.Entries.Tasks.push_back(task);
        TDirEntry dir;
        dir.DirName = "{app}\\dir" + s;
        // Eight zero bytes, a string that would come back empty if it were treated as
        // zero-terminated.
        dir.Permissions = std::string(8, '\0');
        dir.MinVersion = ver(i);
        d.Entries.Dirs.push_back(dir);
        TFileEntry file;
        file.SourceFilename = "src" + s + ".txt";
        file.DestName = "{app}\\file" + s + ".txt";
        file.MinVersion = ver(i);
        // File i refers to location i. Filtering files must therefore leave the location list
        // whole, or these indexes would no longer fit.
        file.LocationEntry = i;
        file.Options = {foConfirmOverwrite, foUninsRemoveReadOnly};
        d.Entries.Files.push_back(file);
        TFileLocationEntry loc;
        // The size identifies the location: 1003 can only be that of entry 3.
        loc.UncompressedSize = 1000 + uint64_t(i);
        loc.CRC = 0xDEADBEEF ^ uint32_t(i);
        loc.Flags = {lfTimeStampInUTC};
        d.Entries.FileLocations.push_back(loc);
        TIconEntry icon;
        icon.IconName = "{group}\\icon" + s;
        icon.MinVersion = ver(i);
        icon.HotKey = 0x0241;
        d.Entries.Icons.push_back(icon);
        TIniEntry ini;
        ini.Filename = "{win}\\my.ini";
        ini.Section = "S" + s;
        ini.MinVersion = ver(i);
        d.Entries.Ini.push_back(ini);
        TRegistryEntry reg;
        reg.Subkey = "Software\\My" + s;
        reg.RootKey = 0x80000001;
        reg.Typ = TRegistryValueType::DWord;
        // The length is given because the value, 1 in little-endian order, contains zeros.
        reg.ValueData = std::string("\x01\0\0\0", 4);
        reg.MinVersion = ver(i);
        reg.Options = {roDontCreateKey};
        d.Entries.Registry.push_back(reg);
        TDeleteEntry del;
        del.Name = "{app}\\*.tmp" + s;
        del.MinVersion = ver(i);
        d.Entries.InstallDelete.push_back(del);
        // The entry already copied into InstallDelete is unaffected; only the uninstall copy gets
        // this type. The run entry below is reused in the same way.
        del.DeleteType = TDeleteType::DirIfEmpty;
        d.Entries.UninstallDelete.push_back(del);
        TRunEntry run;
        run.Name = "{app}\\run" + s + ".exe";
        run.MinVersion = ver(i);
        run.Options = {ruPostInstall};
        d.Entries.Run.push_back(run);
        run.RunOnceId = "id" + s;
        d.Entries.UninstallRun.push_back(run);
    }
    d.WizardImage = "BM" + std::string(300, '\x11');
    d.WizardSmallImage = "BM" + std::string(50, '\x22');
    // Goes together with hoBzipUsed above: the writer refuses a library when the option is not
    // set, and the reader looks for one only when it is.
    if (bzip) d.BzipLibraryImage = "MZ" + std::string(9000, '\x33');
    return d;
}

} // namespace vs::test
