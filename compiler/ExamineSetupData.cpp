// SETUP.0: read as setup reads it at start-up, with no entry dropped for the Windows version.
#include <string>

#include "compiler/ExamineCodePages.h"
#include "compiler/ExamineHex.h"
#include "compiler/ExamineKinds.h"
#include "compiler/ExamineRecords.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/ZlibErrors.h"

namespace vs {

TSetupData ReadSetupDataAsSetup(TFile& file, const std::function<void(TSetupData&)>& betweenStages)
{
    file.Seek(0);
    // Setup shows message 139 with its built-in English text: no language is loaded yet.
    if (!ReadSetupDataId(file))
        throw Exception(EnglishMessageTexts()[msgSetupFileCorruptOrWrongVer]);
    TSetupData data;
    TSetupDataReader reader(file, data);
    reader.ReadHeaderAndLanguages({});
    if (data.Entries.Languages.empty()) // setup cannot run without a language
        throw EZlibDataError();
    betweenStages(data);
    reader.ReadRemainder({});
    return data;
}

TJson InspectSetupData(TFile& file, uint32_t codePage)
{
    // Setup checks the messages of the language it activates, before reading on; any language
    // may be the one chosen, so every one must pass.
    const TSetupData data = ReadSetupDataAsSetup(file, [](TSetupData& d) {
        for (const TSetupLanguageEntry& l : d.Entries.Languages)
            ParseMessagesFile(l.MessagesData.data(), l.MessagesData.size());
    });
    const int64_t dataEnd = file.Position();

    const uint32_t cp = codePage != 0 ? codePage : InferSetupCodePage(data);
    TJson o = TJson::object();
    o["Kind"] = InspectKindName(TInspectKind::SetupData);
    o["Identifier"] = kSetupDataIdText;
    o["CodePage"] = cp;
    o["SetupDataSize"] = dataEnd;
    o["FileSize"] = file.Size();
    o["Header"] = HeaderToJson(data.Header, cp);
    o["Entries"] = EntriesToJson(data.Entries, cp);
    o["WizardImage"] = HexOf(data.WizardImage);
    o["WizardSmallImage"] = HexOf(data.WizardSmallImage);
    if (data.Header.Options.Contains(hoBzipUsed))
        o["BzipLibraryImage"] = HexOf(data.BzipLibraryImage);
    return o;
}

} // namespace vs
