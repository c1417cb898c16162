#include "system/AsciiText.h"

namespace vs {

namespace {

char UpperOf(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }
char LowerOf(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }
bool IsBlank(char C) { return C == ' ' || (C >= '\t' && C <= '\r'); }

} // namespace

bool SameText(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
        if (UpperOf(A[I]) != UpperOf(B[I])) return false;
    return true;
}

std::string Upper(std::string_view S) {
    std::string R(S);
    for (char& C : R) C = UpperOf(C);
    return R;
}

std::string Lower(std::string_view S) {
    std::string R(S);
    for (char& C : R) C = LowerOf(C);
    return R;
}

std::string_view Trim(std::string_view S) {
    while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
    return S;
}

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

} // namespace vs
