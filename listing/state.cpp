// The listing's shared state (declared in listing.h).
#include "listing/listing.h"

char NameLine[NAME_LINE_BYTES];
char HeaderLine[HEADER_BYTES];
char StatusLine[STATUS_BYTES];
WORD DisplayMask;
short SortMode;
HGLOBAL ListBuffer;
int RowPadTop;
short FocusRowRect[4];
WORD DialogMask;
