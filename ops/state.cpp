// The archive operations' shared state (declared in ops.h).
#include "ops/ops.h"

char ExtractDirList[DIR_LIST_BYTES];
short ExtractDirCount;
char LastDestination[PATH_BYTES];
char DestinationTitle[DEST_TITLE_BYTES];
char ChosenDestination[PATH_BYTES];
BYTE DestinationOutcome;
char ExtractedDirs[EXTRACTED_DIRS_BYTES];
char LastExtractedDir[PATH_BYTES];
