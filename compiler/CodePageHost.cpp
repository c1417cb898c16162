// Code page conversion through iconv; the code page names are glibc's ("CP1252", "CP932", ...).
#include <cerrno>
#include <iconv.h>

#include "compiler/CodePage.h"

namespace vs {

namespace {

// Owns one iconv descriptor for one direction. A failed iconv_open leaves -1 in Handle, which
// Convert turns into an exception and the destructor must not close.
class TIconv {
public:
    TIconv(const std::string& to, const std::string& from) : Handle(iconv_open(to.c_str(), from.c_str())) {}
    ~TIconv()
    {
        if (Handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(Handle);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    std::optional<std::string> Convert(std::string_view in)
    {
        if (Handle == reinterpret_cast<iconv_t>(-1))
            throw EConvertError("the host cannot convert this code page");
        // The whole result has to fit at once, because a full buffer is not retried but counts as
        // a failed conversion. Ten input bytes get room for 56.
        std::string out(in.size() * 4 + 16, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        if (iconv(Handle, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
            return std::nullopt; // EILSEQ or EINVAL: a character without counterpart, or cut short
        // A call without input writes out whatever the descriptor still holds, so it has to come
        // before the final length is taken.
        if (iconv(Handle, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    iconv_t Handle;
};

std::string IconvName(uint32_t codePage)
{
    return "CP" + std::to_string(codePage);
}

} // namespace

std::optional<std::string> PlatformUtf8ToAnsi(std::string_view utf8, uint32_t codePage)
{
    // The target encoding comes first, as in iconv_open.
    return TIconv(IconvName(codePage), "UTF-8").Convert(utf8);
}

std::optional<std::string> PlatformAnsiToUtf8(std::string_view ansi, uint32_t codePage)
{
    return TIconv("UTF-8", IconvName(codePage)).Convert(ansi);
}

} // namespace vs
