#include "compiler/ProgramStamp.h"

#include <fstream>
#include <iterator>

#include "compiler/TableReader.h"
#include "system/Exceptions.h"

namespace vs {

namespace fs = std::filesystem;

TProgramStamp SetupProgramStamp(const TProject& project)
{
    const TProjectHeader& h = project.Header;
    TProgramStamp s;
    std::copy(std::begin(h.VersionInfoNumbers), std::end(h.VersionInfoNumbers), s.Version.FileNumbers);
    std::copy(std::begin(h.VersionInfoNumbers), std::end(h.VersionInfoNumbers), s.Version.ProductNumbers);
    s.Version.FileVersion = h.VersionInfoVersion;
    s.Version.ProductVersion = h.VersionInfoProductVersion;
    s.Version.CompanyName = h.VersionInfoCompany;
    s.Version.FileDescription = h.VersionInfoDescription;
    s.Version.ProductName = h.VersionInfoProductName;
    s.Version.LegalCopyright = h.VersionInfoCopyright;
    if (!project.Languages.empty())
        s.Version.Language = static_cast<uint16_t>(project.Languages.front().LanguageID);
    if (!h.SetupIconFile.empty())
        s.Icon = ReadIconFile(h.SetupIconFile);
    return s;
}

TProgramStamp UninstallerStamp(const TProject& project, const std::optional<TPeFileVersion>& own)
{
    TProgramStamp s = SetupProgramStamp(project);
    s.Version.FileDescription = s.Version.ProductName + " Uninstaller";
    // Its file version stays the program's own: a reinstallation keeps an uninstaller newer than
    // the one it carries, as that reads newer logs, whatever the applications' versions.
    if (own) {
        const uint16_t n[4] = {uint16_t(own->MS >> 16), uint16_t(own->MS), uint16_t(own->LS >> 16), uint16_t(own->LS)};
        std::copy(std::begin(n), std::end(n), s.Version.FileNumbers);
        s.Version.FileVersion = std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]) + "." +
                                std::to_string(n[3]);
    }
    s.Icon.clear();
    return s;
}

void StampProgram(const fs::path& from, const fs::path& to, const TProgramStamp& stamp)
{
    std::ifstream in(from, std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        throw EInOutError(ioerr::ReadFault, "cannot read \"" + PathToUtf8(from) + "\"");
    std::vector<uint8_t> out = image;
    // Stand-ins for the programs (as tests use) are passed through.
    if (IsPeImage(image)) {
        const std::string what = PathToUtf8(from);
        TResources res = ReadPeResources(image, what);
        for (auto it = res.begin(); it != res.end();)
            it = it->first.Type == TResId(RtVersion) ? res.erase(it) : std::next(it);
        res[{RtVersion, uint16_t(1), stamp.Version.Language}] = BuildVersionResource(stamp.Version);
        if (!stamp.Icon.empty())
            ReplaceMainIcon(res, stamp.Icon);
        out = WritePeResources(image, res, what);
    }
    std::ofstream o(to, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    o.close();
    if (!o)
        throw EInOutError(ioerr::WriteFault, "cannot write \"" + PathToUtf8(to) + "\"");
}

} // namespace vs
