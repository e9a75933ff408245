#pragma once

#include "platform/app_error.h"
#include "platform/printers.h"

#include <QCoreApplication>

#include <string>
#include <utility>

// A print job drawn on a paged device, a printer or a PDF file alike (QPrinter, QPdfWriter):
// pages as the device has them, and the cancel request polled while the window system runs.
// A template over the device so that this layer stays free of Qt Gui.
template <class Device> class PagedPrintJob final : public PrintJob {
public:
    // newPageRefusal is the error text when the device cannot start another page.
    PagedPrintJob(Device& device, QPainter& painter, const bool& cancelRequested,
                  std::string newPageRefusal)
        : device_(device), painter_(painter), cancelRequested_(cancelRequested),
          newPageRefusal_(std::move(newPageRefusal)) {}

    QPainter& painter() override { return painter_; }
    QSize pageSize() const override { return {device_.width(), device_.height()}; }
    void newPage() override {
        if (!device_.newPage())
            throw AppError(newPageRefusal_);
    }
    bool cancelled() override {
        QCoreApplication::processEvents();
        return cancelRequested_;
    }

private:
    Device& device_;
    QPainter& painter_;
    const bool& cancelRequested_;
    const std::string newPageRefusal_;
};
