#RULE_ETC
ab	c;;x
;skip

d
