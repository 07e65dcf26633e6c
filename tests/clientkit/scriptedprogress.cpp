/*
 * Each ScriptedProgress writes into one ProgressRun of its ScriptedUiService, found by its index
 * m_run, so the test can still read the range, value and texts after the progress is destroyed,
 * which sets closed. Cancel presses come from the service's shared queue.
 */
#include "scriptedprogress.h"

#include "scripteduiservice.h"

ScriptedProgress::ScriptedProgress(ScriptedUiService *service, qsizetype run)
    : m_service(service)
    , m_run(run)
{
}

ScriptedProgress::~ScriptedProgress()
{
    m_service->m_progressRuns[m_run].closed = true;
}

void ScriptedProgress::setRange(int minimum, int maximum)
{
    ScriptedUiService::ProgressRun &run = m_service->m_progressRuns[m_run];
    run.minimum = minimum;
    run.maximum = maximum;
    run.value = minimum;
}

void ScriptedProgress::setValue(int value)
{
    m_service->m_progressRuns[m_run].value = value;
}

int ScriptedProgress::value() const
{
    return m_service->m_progressRuns.at(m_run).value;
}

void ScriptedProgress::setText(const QString &text)
{
    m_service->m_progressRuns[m_run].texts << text;
}

bool ScriptedProgress::cancelPressed()
{
    QList<int> &presses = m_service->m_cancelPresses;
    // A press is taken once value reaches the first scheduled value, e.g. queue {50} and value 60;
    // it then stays pressed until clearCancel.
    if (!m_pressed && !presses.isEmpty() && value() >= presses.first()) {
        presses.removeFirst();
        m_pressed = true;
    }
    return m_pressed;
}

void ScriptedProgress::clearCancel()
{
    m_pressed = false;
}
