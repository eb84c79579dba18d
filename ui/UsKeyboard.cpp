// US layout
