#pragma once

// The duplicate question of the importers and the Add dialog, behind one
// seam: the program asks with dupWin (modally); tests install a scripted
// question so that nothing blocks.
class DuplicateQuestion {
public:
    virtual ~DuplicateQuestion() = default;
    // 0 "Ignore", 1 "Replace", 2 "Update".
    virtual int ask() = 0;

    // The installed question (never null: the default shows dupWin).
    static DuplicateQuestion& instance();
    // Installs q (not owned); nullptr restores the default.
    static void install(DuplicateQuestion* q);
};

// Answers with a fixed value and counts the questions; for tests.
class ScriptedDuplicateQuestion : public DuplicateQuestion {
public:
    int ask() override
    {
        ++asked;
        return answer;
    }
    int answer = 0;
    int asked = 0;
};
