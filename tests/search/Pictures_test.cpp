/*
 * Checks that every picture name the list windows use yields a non-null picture at 32 by 32.
 */
#include "platform/Pictures.h"

#include <gtest/gtest.h>

TEST(SearchPictures, EveryPictureOfTheListWindowsResolves)
{
    for (const char* name : {"search/logo", "search/lente", "search/chiudi", "search/stampa",
                             "search/istruzioni_filtri", "search/istruzioni_elenco", "search/istruzioni_vendita"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(picture(QString::fromLatin1(name), QSize(32, 32)).isNull());
    }
}
