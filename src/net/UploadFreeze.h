#pragma once

#include "net/UploadPlan.h"

#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace vorlane::net {

// An item's files copied aside and checked against its plan record.
struct FrozenUpload {
    // Holds the copies; removed with them when the last holder lets go.
    std::shared_ptr<QTemporaryDir> tempDir;
    // The plan item's entry with its file paths pointing at the copies.
    ChartFolderEntry entry;
    bool frozen = false; // every file checked and copied
};

// Where the copies go: "net-upload-XXXXXX" in the user's cache folder, not
// the system temporary folder, which is often memory-backed while a video can
// be gigabytes.
QString uploadFreezeTemplate();

// Copies each of the item's files in 64 KiB blocks while digesting them; true
// `frozen` only when every file still has the size, time and SHA-256 of the
// plan. The cancel flag is looked at before each block. Any thread.
FrozenUpload freezeUploadItem(const UploadPlanItem& item, const std::shared_ptr<std::atomic<bool>>& cancelFlag);

} // namespace vorlane::net
