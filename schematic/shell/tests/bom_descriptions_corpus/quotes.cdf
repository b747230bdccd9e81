RES,RC05,"X,Y",DESC,"a ""b"", c";
