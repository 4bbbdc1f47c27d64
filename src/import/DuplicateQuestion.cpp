#include "import/DuplicateQuestion.h"

#include "import/dupWin.h"

namespace {

// Asks with the duplicate window: shows it modally, reads the answer, closes it.
class DupWinQuestion : public DuplicateQuestion {
public:
    int ask() override
    {
        dupWin* w = dupWin::instance();
        w->ShowModal();
        const int answer = w->returnedValue;
        w->Close();
        return answer;
    }
};

DupWinQuestion s_default;
DuplicateQuestion* s_installed = nullptr;

}  // namespace

DuplicateQuestion& DuplicateQuestion::instance()
{
    return s_installed ? *s_installed : static_cast<DuplicateQuestion&>(s_default);
}

void DuplicateQuestion::install(DuplicateQuestion* q)
{
    s_installed = q;
}
