/*
 * Shares one default set of file operations, built on first use.
 */
#include "app/services/workspace/ChartFileOps.h"

namespace vorlane {

const ChartFileOps& ChartFileOps::system()
{
    static const ChartFileOps ops;
    return ops;
}

} // namespace vorlane
