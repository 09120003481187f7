#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

namespace rwtest {

// One QApplication for the whole test program, made before the first test
// and deleted after the last. Widget-only programs may ask to fall back to
// the offscreen platform when there is no display.
class QtEnvironment : public ::testing::Environment {
public:
    QtEnvironment(const char* program, bool offscreenWithoutDisplay)
        : program_(program), offscreen_(offscreenWithoutDisplay) {}
    void SetUp() override {
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(program_), nullptr};
        if (offscreen_ && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    const char* program_;
    bool offscreen_;
    QApplication* app_ = nullptr;
};

}  // namespace rwtest
