/*
 * A single shared TNetCardInfo, created on the first call to instance().
 */
#include "tnetcardinfo.h"

TNetCardInfo &TNetCardInfo::instance()
{
    static TNetCardInfo info;
    return info;
}
