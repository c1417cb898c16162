#include "setupscript/WizardSelectionText.h"

#include "install/UninstallNames.h"

namespace vs::script {

std::string SelectionCommaText(const std::vector<std::string>& items, size_t maxLength) {
    std::vector<std::string> taken;
    std::string text;
    for (const std::string& item : items) {
        taken.push_back(item);
        std::string longer = install::CommaText(taken);
        if (longer.size() > maxLength) break;
        text = std::move(longer);
    }
    return text;
}

} // namespace vs::script
