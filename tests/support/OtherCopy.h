#pragma once

#include "settings/Preferences.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// Another copy of the program running beside this one: a process of its own that reads the
// settings file, makes its change in its own settings and saves them.
inline void SaveInAnotherCopy(const std::function<void()>& change)
{
    const pid_t child = fork();
    if (child == 0) {
        // Saved whole before the process ends, as a copy that is not running yet saves.
        Preferences::ChangedHandler = nullptr;
        Preferences::Load();
        change();
        Preferences::Save();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
