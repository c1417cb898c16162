// [[languages]]: each language's texts are stored in its own code page.
#include "compiler/MessagesSource.h"
#include "compiler/SectionReaders.h"

namespace vs {

// Each [[languages]] entry starts from these values, so a key the project leaves out keeps what is
// set here. Fields not named here keep the initial values of TProjectLanguage.
TProjectLanguage DefaultLanguage()
{
    TProjectLanguage l;
    l.Name = "english";
    l.LanguageName = "English";
    l.DialogFontName = "MS Sans Serif";
    l.TitleFontName = "Arial";
    l.WelcomeFontName = "Verdana";
    l.NoticeFontName = "Arial";
    return l;
}

void ReadLanguage(TSectionContext& sc, const toml::table& t)
{
    TTableReader r(sc.Ctx, t, "languages");
    TProjectLanguage l = DefaultLanguage();
    l.Pos = r.Pos();
    if (const auto cp = r.Int("code_page", 0, 65535)) {
        if (IsSupportedCodePage(static_cast<uint32_t>(*cp)))
            l.CodePage = static_cast<uint32_t>(*cp);
        else
            r.Error("code_page", "code page " + std::to_string(*cp) + " is not supported");
    }
    const uint32_t cp = l.CodePage;
    if (const auto name = r.Utf8("name")) {
        l.Name = *name;
        if (!IsValidName(l.Name, false))
            r.Error("name", "language name '" + l.Name + "' may hold only letters, digits and '_'");
    }
    l.LanguageName = r.Text("language_name", cp, l.Name == "english" ? "English" : l.Name);
    l.DialogFontName = r.Text("dialog_font_name", cp, l.DialogFontName);
    l.TitleFontName = r.Text("title_font_name", cp, l.TitleFontName);
    l.WelcomeFontName = r.Text("welcome_font_name", cp, l.WelcomeFontName);
    l.NoticeFontName = r.Text("notice_font_name", cp, l.NoticeFontName);
    l.LanguageID = static_cast<uint32_t>(r.Int("language_id", 0, 0xFFFF).value_or(l.LanguageID));
    const auto size = [&](const char* key, int32_t& v) {
        v = static_cast<int32_t>(r.Int(key, -1000, 1000).value_or(v));
        if (v == 0)
            r.Error(key, std::string("'") + key + "' must not be 0");
    };
    size("dialog_font_size", l.DialogFontSize);
    size("title_font_size", l.TitleFontSize);
    size("welcome_font_size", l.WelcomeFontSize);
    size("notice_font_size", l.NoticeFontSize);
    l.DialogFontBaseHeight = static_cast<int32_t>(r.Int("dialog_font_base_height", 1, 1000).value_or(13));
    l.MessagesFile = r.SourceFile("messages_file");
    if (!l.MessagesFile.empty() && IsMessagesSource(l.MessagesFile))
        l.MessagesImage = CompileMessagesSource(l.MessagesFile, PathToUtf8(l.MessagesFile), l.CodePage, r.Context().Diag);
    l.LicenseFile = r.SourceFile("license_file");
    l.InfoBeforeFile = r.SourceFile("info_before_file");
    l.InfoAfterFile = r.SourceFile("info_after_file");
    r.Finish();
    sc.Project.Languages.push_back(std::move(l));
}

} // namespace vs
