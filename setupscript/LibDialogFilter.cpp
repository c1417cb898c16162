#include "setupscript/LibDialogFilter.h"

namespace vs::script {

std::string DialogFilterText(const std::string& filter, const TLeadBytes& leadBytes)
{
    std::string result = filter;
    for (size_t i = 0; i < result.size(); i += PathCharLength(result, i + 1, leadBytes))
        if (result[i] == '|') result[i] = '\0';
    result.append(2, '\0');
    return result;
}

} // namespace vs::script
