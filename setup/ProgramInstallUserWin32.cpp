#include "setup/ProgramInstallUserWin32.h"

#include "setupscript/DebugClientWin32.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"

namespace vs::setup {

namespace {

class TProgramInstallUser : public install::TInstallUser {
public:
    int MsgBox(const std::string& Text, TMsgBoxType Typ, unsigned Buttons) override {
        return ui::MsgBox(Text, "", Typ, Buttons);
    }
    void ShowException(const std::exception& E) override { ui::TApplication::Instance().ShowException(E); }
    void ProcessMessages() override { ui::TApplication::Instance().ProcessMessages(); }
    void NotifyEntry(TSetupEntryKind Kind, size_t Index) override { DebugNotifyEntry(Kind, Index); }
};

} // namespace

install::TInstallUser& ProgramInstallUser() {
    static TProgramInstallUser user;
    return user;
}

} // namespace vs::setup
