/*
 * Runs a command under a catch-all, so that any exception becomes an error box and a false result;
 * AppError is caught ahead of its base std::exception.
 */
#include "platform/command_guard.h"

#include "platform/app_error.h"
#include "platform/prompts.h"
#include "platform/result_text.h"

#include <cerrno>

#include <new>

bool CommandGuard::run(const std::function<void()>& command) const noexcept {
    try {
        command();
        return true;
    } catch (const AppError& error) {
        prompts_.showError(QString::fromUtf8(error.what()));
    } catch (const std::bad_alloc&) {
        prompts_.showError(QString::fromUtf8(systemErrorText(ENOMEM)));
    } catch (const std::exception& error) {
        prompts_.showError(QString::fromUtf8(error.what()));
    } catch (...) {
        prompts_.showError(QStringLiteral("Neznámá chyba"));
    }
    return false;
}
