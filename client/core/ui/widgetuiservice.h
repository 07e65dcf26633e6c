/*
 * Declares the widget-backed service that current() falls back to when no responder is installed.
 */
#pragma once
// The UI service with real widgets: what the clerk sees.
#include "uiservice.h"

class WidgetUiService : public UiService {
public:
    QMessageBox::StandardButton message(const UiMessage &message) override;
    FileChoice openFile(const FileRequest &request) override;
    FileChoice saveFile(const FileRequest &request) override;
    UiScope hourglass() override;
    // These overrides repeat no default arguments, so the base's defaults apply only when called
    // through a UiService reference.
    UiScope waitNotice(const QString &text) override;
    std::unique_ptr<Progress> progress(const QString &text) override;
    UpdateError::Action updateError(const UpdateError &error) override;
};
