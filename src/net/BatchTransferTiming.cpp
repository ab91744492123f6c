/*
 * Keeps one process-wide timing record, built on the first call.
 */
#include "net/BatchTransferTiming.h"

namespace vorlane::net {

BatchTransferTiming& batchTransferTiming()
{
    static BatchTransferTiming timing;
    return timing;
}

} // namespace vorlane::net
