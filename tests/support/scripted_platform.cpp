/*
 * Implements the scripted prompts and printers. Each prompt records what it showed, joined with
 * "|", then takes the front of its own answer queue. An empty queue gives false, an empty optional
 * or the escape answer. Printing draws onto white page images and keeps the document only if no
 * cancel arrived while drawing.
 */
#include "scripted_platform.h"

#include <QPainter>

namespace {
// An empty queue answers false, as No does.
bool takeAnswer(std::deque<bool>& queue) {
    if (queue.empty())
        return false;
    const bool answer = queue.front();
    queue.pop_front();
    return answer;
}

// An empty queue answers as a cancelled dialog does.
std::optional<QString> takeAnswer(std::deque<std::optional<QString>>& queue) {
    std::optional<QString> answer;
    if (!queue.empty()) {
        answer.swap(queue.front());
        queue.pop_front();
    }
    return answer;
}
} // namespace

bool ScriptedPrompts::askQuestion(const QString& text) {
    questions << text;
    return takeAnswer(questionAnswers);
}

int ScriptedPrompts::askChoice(const QString& text, const QStringList& buttons,
                               int /*defaultAnswer*/, int escapeAnswer) {
    choices << text + u'|' + buttons.join(u'|');
    // The hook runs after the box is recorded but before any answer is taken, so it can still
    // queue the answer this choice will get.
    if (whileChoiceIsOpen)
        whileChoiceIsOpen();
    if (choiceAnswers.empty())
        return escapeAnswer;
    const int answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::askText(const QString& caption, const QString& prompt,
                                                const QString& initialText) {
    textPrompts << caption + u'|' + prompt + u'|' + initialText;
    return takeAnswer(textAnswers);
}

std::optional<QString> ScriptedPrompts::chooseOpenFile(OpenFileDialog& dialog) {
    ++fileDialogsShown;
    // Copied before the chosen path is written into it, so this holds the dialog as it was shown.
    lastFileDialog = dialog;
    std::optional<QString> chosen = takeAnswer(fileAnswers);
    if (chosen) {
        dialog.fileName = *chosen;
        // The folder becomes everything before the last slash: "/a/b/c.txt" gives "/a/b". A name
        // without a slash leaves the folder as it was.
        const qsizetype slash = chosen->lastIndexOf(u'/');
        if (slash >= 0)
            dialog.folder = chosen->left(slash);
    }
    return chosen;
}

std::optional<QString> ScriptedPrompts::chooseFolder(const QString& caption,
                                                     const QString& startFolder) {
    // Folder prompts are recorded among the text prompts, as "caption|start folder".
    textPrompts << caption + u'|' + startFolder;
    return takeAnswer(folderAnswers);
}

std::optional<QString> ScriptedPrompts::chooseSaveFile(const QString& caption,
                                                       const QString& suggestedPath,
                                                       const FileFilter& filter) {
    saveFilePrompts << caption + u'|' + suggestedPath + u'|' + filter.patterns;
    return takeAnswer(saveFileAnswers);
}

namespace {
class ImageJob final : public PrintJob {
public:
    ImageJob(QList<QImage>& pages, const bool& cancelRequested)
        : pages_(pages), cancelRequested_(cancelRequested) {
        newPage();
    }
    ~ImageJob() override { painter_.end(); }
    QPainter& painter() override { return painter_; }
    QSize pageSize() const override { return {413, 585}; }
    // Ends painting on the previous page before appending, then paints on the new last image. The
    // constructor calls this, so drawing starts on a first page.
    void newPage() override {
        if (painter_.isActive())
            painter_.end();
        pages_.append(QImage(pageSize(), QImage::Format_RGB32));
        pages_.last().fill(Qt::white);
        painter_.begin(&pages_.last());
    }
    bool cancelled() override { return cancelRequested_; }

private:
    QList<QImage>& pages_;
    const bool& cancelRequested_;
    QPainter painter_;
};
} // namespace

PrintOutcome ScriptedPrinters::print(const QString& documentTitle,
                                     const std::function<void(PrintJob&)>& draw) {
    // Cleared first so that a cancel left from an earlier job does not end this one; draw may set
    // it again through cancelJob.
    cancelRequested = false;
    Document document{documentTitle, current, {}};
    {
        ImageJob job(document.pages, cancelRequested);
        draw(job);
    }
    if (cancelRequested)
        return PrintOutcome::Cancelled;
    documents.append(document);
    return PrintOutcome::Printed;
}
