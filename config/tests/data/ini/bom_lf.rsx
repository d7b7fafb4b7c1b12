[first]
k=v
[second]
x=ä
