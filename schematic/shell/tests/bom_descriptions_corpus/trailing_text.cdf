RES,RC05,X;junk
