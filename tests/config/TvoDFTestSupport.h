#pragma once

#include "config/DefinitionHost.h"
#include "tests/config/ConfigTestSupport.h"

#include <deque>
#include <vector>

// The main window as the data file's commands see it: the file dialogs
// answer from queues (Cancel when empty) and every request is kept.
class DataFileWindow final : public DefinitionHost {
public:
    void stepProgress() override { ++steps; }
    void setProgressMax(int value) override { progressMax = value; }
    void setProgressVisible(bool visible) override { progressShown = visible; }
    std::optional<QString> chooseOpenFile(const DataFileDialogRequest &request) override
    {
        return answer(request, openAnswers);
    }
    std::optional<QString> chooseSaveFile(const DataFileDialogRequest &request) override
    {
        return answer(request, saveAnswers);
    }
    void refreshDefinitionsList() override { ++listRefreshes; }
    void dataFileChanged() override { ++captionRefreshes; }
    QString sampleDataFolder() const override
    {
        return sampleFolder.isEmpty() ? DefinitionHost::sampleDataFolder() : sampleFolder;
    }

    int steps = 0;
    int progressMax = 0;
    bool progressShown = false;
    int listRefreshes = 0;
    int captionRefreshes = 0;
    QString sampleFolder; // with its trailing separator
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::vector<DataFileDialogRequest> requests;

private:
    std::optional<QString> answer(const DataFileDialogRequest &request, std::deque<std::optional<QString>> &queue)
    {
        requests.push_back(request);
        if (queue.empty())
            return std::nullopt;
        std::optional<QString> next = queue.front();
        queue.pop_front();
        return next;
    }
};
