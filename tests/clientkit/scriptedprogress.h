#pragma once
// The progress handed out by the scripted UI service: it writes into the service's record of the run and
// reports the cancel presses the test scheduled. It must not outlive the service.
#include "progress.h"

#include <QtGlobal>

class ScriptedUiService;

class ScriptedProgress : public Progress {
public:
    ScriptedProgress(ScriptedUiService *service, qsizetype run);
    ~ScriptedProgress() override;

    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;
    int value() const override;
    void setText(const QString &text) override;
    bool cancelPressed() override;
    void clearCancel() override;

private:
    ScriptedUiService *m_service;
    qsizetype m_run;
    bool m_pressed = false;
};
