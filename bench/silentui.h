#pragma once
// A UI service for benchmarks: every question gets its default answer (Yes where it is offered), nothing is shown,
// progress never asks to stop. The last message's text is kept for the benchmark to check.
#include "uiservice.h"

#include <memory>

class SilentUi : public UiService {
    class NoProgress : public Progress {
    public:
        void setRange(int, int) override {}
        void setValue(int value) override { m_value = value; }
        int value() const override { return m_value; }
        void setText(const QString &) override {}
        bool cancelPressed() override { return false; }
        void clearCancel() override {}

    private:
        int m_value = 0;
    };

public:
    QMessageBox::StandardButton message(const UiMessage &message) override
    {
        last = message.text;
        return message.effectiveDefault();
    }
    FileChoice openFile(const FileRequest &) override { return {}; }
    FileChoice saveFile(const FileRequest &) override { return {}; }
    UiScope hourglass() override { return UiScope(); }
    UiScope waitNotice(const QString &) override { return UiScope(); }
    std::unique_ptr<Progress> progress(const QString &) override { return std::make_unique<NoProgress>(); }
    UpdateError::Action updateError(const UpdateError &) override { return UpdateError::Action::Abort; }
    QString last;
};
