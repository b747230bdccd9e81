RES,RC05,X,VALUE,,1k, 5%;
RES,RC05,X,VALUE,1k;
res,rc05,x,value,2k
