#include "scripted_platform.h"

namespace {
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

std::optional<QString> ScriptedPrompts::askText(const QString& caption, const QString& prompt,
                                                const QString& initialText) {
    textPrompts << caption + u'|' + prompt + u'|' + initialText;
    return takeAnswer(textAnswers);
}

std::optional<QString> ScriptedPrompts::chooseOpenFile(OpenFileDialog& dialog) {
    ++fileDialogsShown;
    lastFileDialog = dialog;
    std::optional<QString> chosen = takeAnswer(fileAnswers);
    if (chosen) {
        dialog.fileName = *chosen;
        const qsizetype slash = chosen->lastIndexOf(u'/');
        if (slash >= 0)
            dialog.folder = chosen->left(slash);
    }
    return chosen;
}

std::optional<QString> ScriptedPrompts::chooseFolder(const QString& caption,
                                                     const QString& startFolder) {
    textPrompts << caption + u'|' + startFolder;
    return takeAnswer(folderAnswers);
}
